/*
 * Makes spelling suggestions for a list of words on several threads, and answers whether single
 * words are known. The workers draw word indexes from a shared atomic counter and each result goes
 * into the slot of its word, so the order of the words is kept without a lock. The mutex guards
 * the count of running workers and the first error. The calling thread waits for that count to
 * reach zero, then joins the workers and passes the error on.
 */
#include "Suggestions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/UHunSpell.h"
#include "engine/USpellerSpanish.h"
#include "platform/Charset.h"
#include "platform/Locale.h"

namespace Lintor::Host {

namespace {

// Opening a dictionary costs about as much as suggesting for a few dozen words.
constexpr std::size_t WordsPerThread = 32;
constexpr std::size_t MaxThreads = 8;

const char* const DictionaryName = "de_DE";

} // namespace

std::function<bool(std::u16string_view word)> KnownWords(const std::string& moduleFolder,
                                                         const std::string& engineLibrary) {
    // Shared, because a std::function can be copied and its copies must go on using this one
    // engine.
    auto engine =
        std::make_shared<Kelvo::Lang::THunSpell>(DictionaryName, moduleFolder, engineLibrary);
    return [engine](std::u16string_view word) {
        if (word.empty()) {
            return false;
        }
        // "nummer" is asked as it stands and then, if unknown, as "Nummer".
        std::u16string capitalised = Platform::UpperCase(word.substr(0, 1));
        capitalised += word.substr(1);
        return engine->Spell(Platform::Utf16ToUtf8(word)) ||
               engine->Spell(Platform::Utf16ToUtf8(capitalised));
    };
}

std::size_t SuggestThreadsFor(std::size_t wordCount) {
    // hardware_concurrency may return 0; at least 1 keeps the upper bound below from falling under
    // the lower one. With 8 cores, 31 words get 1 thread, 100 get 3 and 1000 get 8.
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(wordCount / WordsPerThread, 1,
                                   std::min<std::size_t>(cores, MaxThreads));
}

std::vector<std::vector<std::u16string>> SuggestWords(const std::vector<std::u16string>& words,
                                                      std::size_t limit,
                                                      const std::string& moduleFolder,
                                                      const std::string& engineLibrary,
                                                      const TSuggestProgress& progress) {
    std::vector<std::vector<std::u16string>> result(words.size());
    if (words.empty() || limit == 0) {
        return result;
    }
    // Without the engine library no wrapper opens: nothing to share out, and the wrappers'
    // attempts to load it would race on the process-wide binding.
    if (!Kelvo::Lang::THunSpell(DictionaryName, moduleFolder, engineLibrary).LoadLibrary()) {
        return result;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::exception_ptr error;
    auto work = [&] {
        try {
            TSpellerSpanish speller(std::make_unique<Kelvo::Lang::THunSpell>(
                DictionaryName, moduleFolder, engineLibrary));
            // Each index is handed out once; the counter may run past the end, where the bound
            // check stops the worker.
            for (std::size_t i = next++; i < words.size(); i = next++) {
                TStringArray suggestions;
                speller.GetSuggestions(words[i], suggestions);
                if (suggestions.size() > limit) {
                    suggestions.resize(limit);
                }
                result[i] = std::move(suggestions);
                ++done;
            }
        } catch (...) {
            // The others stop at their next word; the first error goes to the caller.
            next = words.size();
            std::lock_guard lock(mutex);
            if (!error) {
                error = std::current_exception();
            }
        }
    };
    const std::size_t threads = SuggestThreadsFor(words.size());
    std::vector<std::thread> helpers;
    // Room for all helpers up front, so that the vector does not grow while threads run.
    helpers.reserve(threads);
    std::condition_variable finished;
    std::size_t running = 0;
    for (std::size_t t = 0; t < threads; ++t) {
        {
            // Counted before the thread starts: a helper that finished first would otherwise take
            // the unsigned count below zero.
            std::lock_guard lock(mutex);
            ++running;
        }
        try {
            helpers.emplace_back([&] {
                work();
                std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        } catch (const std::system_error&) {
            // No more threads to be had: the ones running share the words.
            std::lock_guard lock(mutex);
            --running;
            break;
        }
    }
    if (helpers.empty()) {
        work();
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            // Wakes when a helper ends or after 200 ms, so progress is told during long work too;
            // it is called on this thread with the mutex held.
            finished.wait_for(lock, std::chrono::milliseconds(200));
            if (progress) {
                progress(done.load(), words.size());
            }
        }
    }
    // A count of zero means the work is over, but a thread must still be joined before its object
    // is destroyed.
    for (auto& helper : helpers) {
        helper.join();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return result;
}

} // namespace Lintor::Host
