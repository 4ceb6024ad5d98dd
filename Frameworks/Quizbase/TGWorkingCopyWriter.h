#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

// Puts working-copy updates on disk away from the user-interface thread. Updates run one at a
// time on a pool thread, in the order they were given, so a later one is never overtaken by an
// earlier one; an update still waiting when a newer one arrives is dropped for it (the newer one
// writes the whole document). A job owns everything it touches: nothing it reads is shared with
// the thread that scheduled it.
class TGWorkingCopyWriter
{
public:
    // Writes one update; false with the reason in error when it failed.
    using Job = std::function<bool(QString *error)>;

    static TGWorkingCopyWriter &sharedWriter();

    TGWorkingCopyWriter(const TGWorkingCopyWriter &) = delete;
    TGWorkingCopyWriter &operator=(const TGWorkingCopyWriter &) = delete;

    void schedule(Job job);
    // Waits until nothing is waiting or running. The newest update, when it failed, is tried
    // once more on the calling thread; false, with the reason in error, when it fails again (it
    // is then kept for the next flush).
    bool flush(QString *error = nullptr);
    // Drops the waiting update and a failed one, and waits for the one under way: what the
    // caller does next replaces or removes what they would write.
    void discardWaiting();

private:
    TGWorkingCopyWriter() = default;
    void drain();

    std::mutex m_mutex;
    std::condition_variable m_idle;
    Job m_waiting;
    Job m_failed;
    bool m_running = false;
};
