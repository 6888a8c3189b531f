#pragma once

// The application: one main window, and the process ends when it closes. A second copy
// started by the same user only brings the first one's window to the front and ends,
// reading and writing nothing.
class CtomeshelApp {
public:
    int Run(int argc, char** argv);
};

// Runs the program as main() does, up to the end of the process: the program folder stays
// locked until the update's workers have ended (see FinishProcess). A demo build sets its
// store hosts and program folder first and then calls this.
int RunTomeshel(int argc, char** argv);
