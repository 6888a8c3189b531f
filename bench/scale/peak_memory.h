#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// The most memory a process has held resident since its start (VmHWM of /proc/<pid>/status),
// in MB; -1 when it cannot be read (the process has ended, or no /proc).
inline double PeakMemoryMb(const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}
