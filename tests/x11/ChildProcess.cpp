/*
 * Starts and ends helper programs for the display tests, using fork and exec with the child tied
 * to the test process's life.
 */
#include "x11/ChildProcess.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t spawnChild(const QStringList &command, int keptDescriptor)
{
    QList<QByteArray> arguments;
    for (const QString &argument : command)
        arguments.append(argument.toLocal8Bit());
    QList<char *> argv;
    for (QByteArray &argument : arguments)
        argv.append(argument.data());
    argv.append(nullptr);

    // The parent's id is taken before fork, so the child can tell whether the parent died before
    // PR_SET_PDEATHSIG took effect, and can exit at once if so.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // Every inherited descriptor from 3 to 1023 is closed except the kept one, such as the pipe
    // end Xvfb writes its display number to.
    for (int descriptor = 3; descriptor < 1024; ++descriptor) {
        if (descriptor != keptDescriptor)
            close(descriptor);
    }
    execvp(argv.first(), argv.data());
    // 127 marks a program that could not be executed.
    _exit(127);
}

void endChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    // waitpid is retried only when a signal interrupted it, so the killed child is always reaped.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}
