#include "app/platform/event_loop.h"
#include "start/start_services.h"

int main(int argc, char** argv) {
  using namespace tolvaran;
  // The subsystems above the application that are part of the program.
  return run_program(argc, argv, std::make_unique<StartServices>(process_environment()));
}
