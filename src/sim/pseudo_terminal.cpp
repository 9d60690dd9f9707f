// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/pseudo_terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quellon {

PseudoTerminal::~PseudoTerminal() {
    Close();
}

bool PseudoTerminal::Open() {
    Close();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) {
        return Fail("posix_openpt");
    }
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        return Fail("unlocking the pseudo-terminal");
    }
    std::array<char, 128> name{};
    if (ptsname_r(master_, name.data(), name.size()) != 0) {
        return Fail("ptsname");
    }
    devicePath_ = name.data();
    slave_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        return Fail("opening " + devicePath_);
    }
    termios mode{};
    if (tcgetattr(slave_, &mode) != 0) {
        return Fail("tcgetattr");
    }
    cfmakeraw(&mode);
    cfsetspeed(&mode, B115200);
    if (tcsetattr(slave_, TCSANOW, &mode) != 0) {
        return Fail("tcsetattr");
    }
    // Answers that the other side never reads must not block the simulator.
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
        return Fail("fcntl");
    }
    return true;
}

void PseudoTerminal::Close() {
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    devicePath_.clear();
}

bool PseudoTerminal::Fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    Close();
    return false;
}

}  // namespace quellon
