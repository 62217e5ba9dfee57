// The engine bounds its work on a suggestion by clock(), the processor time of the whole
// process: with several engines suggesting on threads of their own, each would get a share of
// its budget and give fewer suggestions than alone. lintor defines clock() as the calling
// thread's processor time and exports it, so that the engine library binds to this one; with
// one thread it is the process's time as before.
#include <ctime>

extern "C" __attribute__((visibility("default"))) std::clock_t clock() noexcept {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return static_cast<std::clock_t>(-1);
    return static_cast<std::clock_t>(now.tv_sec) * CLOCKS_PER_SEC +
           static_cast<std::clock_t>(now.tv_nsec / (1000000000 / CLOCKS_PER_SEC));
}
