// host_peak_rss COMMAND [ARGS...]: runs the command with its output sent to standard error and
// prints the peak resident memory it reached, in KiB, on standard output; exits with the
// command's status.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: host_peak_rss COMMAND [ARGS...]\n");
        return 2;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("host_peak_rss: fork");
        return 2;
    }
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "host_peak_rss: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("host_peak_rss: wait");
        return 2;
    }
    // ru_maxrss is in KiB on Linux.
    std::printf("%ld\n", usage.ru_maxrss);
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "host_peak_rss: %s ended by signal %d\n", argv[1], WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
