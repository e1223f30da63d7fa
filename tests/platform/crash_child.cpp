#include "platform/CrashReports.h"

#include <QString>

#include <cstdlib>
#include <cstring>

// Installs the crash handler over the library folder given, then crashes the way the second
// argument says: "segv" reads through an address the compiler cannot see, "abort" aborts.
int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    if (!CrashReports(QString::fromLocal8Bit(argv[1])).installHandler("0.1.0 (test)"))
        return 3;
    if (std::strcmp(argv[2], "abort") == 0)
        std::abort();
    volatile int *address = reinterpret_cast<volatile int *>(std::strtoul("8", nullptr, 10));
    return *address;
}
