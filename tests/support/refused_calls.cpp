// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD, makes the file calls named in QUELLON_REFUSED_CALLS
// fail as a file system without them does: "renameat2=22,link=1" refuses the
// no-replace rename with EINVAL and hard links with EPERM. Other calls, and
// every call while the variable is unset, go to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The error number the variable gives the call, or 0.
int RefusalOf(const char* call) {
    const char* list = std::getenv("QUELLON_REFUSED_CALLS");
    const std::size_t length = std::strlen(call);
    for (const char* p = list; p != nullptr && *p != '\0';) {
        if (std::strncmp(p, call, length) == 0 && p[length] == '=') {
            return std::atoi(p + length + 1);
        }
        p = std::strchr(p, ',');
        p = p != nullptr ? p + 1 : nullptr;
    }
    return 0;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
    if (const int error = RefusalOf("renameat2")) {
        errno = error;
        return -1;
    }
    using Call = int (*)(int, const char*, int, const char*, unsigned int);
    return Next<Call>("renameat2")(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char* from, const char* to) {
    if (const int error = RefusalOf("link")) {
        errno = error;
        return -1;
    }
    using Call = int (*)(const char*, const char*);
    return Next<Call>("link")(from, to);
}
