#include "Suggestions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/USpellerSpanish.h"

namespace Lintor::Host {

namespace {

// Opening a dictionary costs about as much as suggesting for a few dozen words.
constexpr std::size_t WordsPerThread = 32;
constexpr std::size_t MaxThreads = 8;

const char* const DictionaryName = "de_DE";

} // namespace

std::size_t SuggestThreadsFor(std::size_t wordCount) {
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
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    auto work = [&] {
        TSpellerSpanish speller(
            std::make_unique<Kelvo::Lang::THunSpell>(DictionaryName, moduleFolder, engineLibrary));
        for (std::size_t i = next++; i < words.size(); i = next++) {
            TStringArray suggestions;
            speller.GetSuggestions(words[i], suggestions);
            if (suggestions.size() > limit) {
                suggestions.resize(limit);
            }
            result[i] = std::move(suggestions);
            ++done;
        }
    };
    std::size_t threads = SuggestThreadsFor(words.size());
    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = threads;
    // The library is loaded once, before any wrapper opens on another thread.
    Kelvo::Lang::THunSpell(DictionaryName, moduleFolder, engineLibrary).LoadLibrary();
    for (std::size_t t = 0; t < threads; ++t) {
        helpers.emplace_back([&] {
            work();
            std::lock_guard lock(mutex);
            --running;
            finished.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(200));
            if (progress) {
                progress(done.load(), words.size());
            }
        }
    }
    for (auto& helper : helpers) {
        helper.join();
    }
    return result;
}

} // namespace Lintor::Host
