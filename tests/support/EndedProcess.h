// A process number no running process has: that of a child that has ended and been
// waited for (for tests of files that name their owner's process).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

inline pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}
