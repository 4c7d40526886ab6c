#include "app/platform/event_loop.h"

int main(int argc, char** argv) { return tolvaran::app_main(argc, argv); }
