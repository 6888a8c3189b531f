#include <chrono>

#include "ui/tomeshel_app.h"
#include "ui/worker_threads.h"

int main(int argc, char** argv) {
    return FinishProcess(RunTomeshel(argc, argv), std::chrono::seconds(1));
}
