#pragma once

#include <QStringList>

#include <sys/types.h>

// Starts a program that dies with the test process and whose output is discarded,
// keeping one extra descriptor open for it. Returns its process id, or -1.
pid_t spawnChild(const QStringList &command, int keptDescriptor = -1);
// Kills it and collects it.
void endChild(pid_t pid);
