// kiv-arena-probe [uncapped]: caps the allocator's arenas as the program does
// at its start (unless "uncapped"), has eight threads allocate at once, and
// prints how many arenas the process has. A program of its own, as the cap
// only works before any thread has allocated.

#include "base/AllocatorArenas.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

namespace {

// The arenas malloc_info reports: one <heap nr="..."> element each.
int ArenaCount()
{
    char *text = nullptr;
    std::size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    if (!stream)
        return -1;
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string info(text, size);
    std::free(text);
    int count = 0;
    for (std::size_t at = info.find("<heap nr="); at != std::string::npos;
         at = info.find("<heap nr=", at + 1))
        ++count;
    return count;
}

// Each thread allocates while all the others hold an allocation too, so an
// uncapped allocator gives each its own arena.
void AllocateOnThreadsAtOnce(int threads)
{
    std::mutex mutex;
    std::condition_variable allAllocated;
    int allocated = 0;
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) {
        running.emplace_back([&] {
            // Written to, so the compiler cannot drop the allocation.
            char *volatile block = static_cast<char *>(std::malloc(4096));
            std::memset(block, 1, 16);
            std::unique_lock<std::mutex> lock(mutex);
            ++allocated;
            allAllocated.notify_all();
            allAllocated.wait(lock, [&] { return allocated == threads; });
            lock.unlock();
            std::free(block);
        });
    }
    for (std::thread &t : running)
        t.join();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "uncapped") != 0)
        kiv::LimitAllocatorArenas();
    AllocateOnThreadsAtOnce(8);
    std::printf("%d\n", ArenaCount());
    return 0;
}
