#pragma once

namespace tolvaran {

// The program: start-up, the window's event loop, and the exit status (0
// when the loop ends normally, 1 after a start-up, window or GPU error).
int run_program(int argc, char** argv);

}  // namespace tolvaran
