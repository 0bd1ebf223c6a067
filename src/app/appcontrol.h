#pragma once

// Ending the program from inside a screen (login refused, cancelled start-up login).
namespace AppControl {
void requestExit();
bool exitRequested();
void reset(); // tests
}
