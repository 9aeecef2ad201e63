#include "savefile/file_mapping.h"

#include <array>
#include <atomic>
#include <limits>
#include <utility>

#ifndef _WIN32
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();
// Mappings open at once; a command maps one file at a time.
constexpr std::size_t kSlots = 8;

// One mapping as the SIGBUS handler sees it. The handler may run at any
// moment, so what it reads is lock-free atomics.
struct GuardedRange
{
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0}; // 0 while nothing is mapped here
    std::atomic<std::uintptr_t> end{0};   // past the last page
    std::atomic<bool> torn{false};
    std::size_t length = 0; // read by the mapping's owner only
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

std::array<GuardedRange, kSlots> guards;

#ifndef _WIN32
std::uintptr_t page_size = 0;        // set before the handler is installed
struct sigaction previous_bus_error; // whatever handled SIGBUS before us

void ForwardBusError(int number, siginfo_t *info, void *context)
{
    if ((previous_bus_error.sa_flags & SA_SIGINFO) != 0) {
        previous_bus_error.sa_sigaction(number, info, context);
    } else if (previous_bus_error.sa_handler != SIG_DFL &&
               previous_bus_error.sa_handler != SIG_IGN) {
        previous_bus_error.sa_handler(number);
    } else {
        // The access that failed runs again on return and ends the process,
        // as it would have without this handler.
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &fallback, nullptr);
    }
}

// A failed read inside a mapping gets zero pages in place of the file's from
// there to the end (a file cut short has lost them all), and marks it torn;
// the access then runs again and reads zeros. mmap is a plain system call on
// the systems this runs on, safe in a signal handler.
void OnBusError(int number, siginfo_t *info, void *context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange &range : guards) {
        const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = range.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        const std::uintptr_t page = address - address % page_size;
        void *zeros = mmap(reinterpret_cast<void *>(page), end - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        range.torn.store(true, std::memory_order_release);
        return;
    }
    ForwardBusError(number, info, context);
}

bool GuardMappings()
{
    static const bool guarded = [] {
        page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action
        {
        };
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &previous_bus_error) == 0;
    }();
    return guarded;
}
#endif

} // namespace

std::optional<FileMapping> FileMapping::Map(int descriptor, std::size_t length)
{
#ifdef _WIN32
    (void)descriptor;
    (void)length;
    return std::nullopt;
#else
    if (length == 0 || !GuardMappings())
        return std::nullopt;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        GuardedRange &range = guards[slot];
        bool free = false;
        if (!range.taken.compare_exchange_strong(free, true, std::memory_order_acq_rel))
            continue;
        void *bytes = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (bytes == MAP_FAILED) {
            range.taken.store(false, std::memory_order_release);
            return std::nullopt;
        }
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes);
        const std::uintptr_t pages = (length + page_size - 1) / page_size;
        range.length = length;
        range.torn.store(false, std::memory_order_relaxed);
        range.end.store(begin + pages * page_size, std::memory_order_release);
        range.begin.store(begin, std::memory_order_release);
        return FileMapping(slot);
    }
    return std::nullopt;
#endif
}

FileMapping::FileMapping(FileMapping &&other) noexcept
    : slot_(std::exchange(other.slot_, kNoSlot))
{
}

FileMapping::~FileMapping()
{
    if (slot_ == kNoSlot)
        return;
    GuardedRange &range = guards[slot_];
    const std::uintptr_t begin = range.begin.exchange(0, std::memory_order_acq_rel);
#ifndef _WIN32
    munmap(reinterpret_cast<void *>(begin), range.length);
#else
    (void)begin;
#endif
    range.taken.store(false, std::memory_order_release);
}

std::span<const std::uint8_t> FileMapping::Bytes() const
{
    const GuardedRange &range = guards[slot_];
    return {reinterpret_cast<const std::uint8_t *>(range.begin.load(std::memory_order_relaxed)),
            range.length};
}

bool FileMapping::Torn() const
{
    return guards[slot_].torn.load(std::memory_order_acquire);
}
