#include "ChildProcess.h"

#include <QtGlobal>

#include <chrono>
#include <cstddef>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using BenchSupport::ChildResult;

namespace {

// Runs a program to its end with its output discarded: wall time and the peak resident size that
// the kernel kept for it.
ChildResult runChild(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildResult result;
    if (pid < 0)
        return result;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return result;
}

// Starts the timed programs from a small process forked before this one grows: the kernel never
// reports a child's peak resident size below its parent's size at the fork, so children forked
// from here, after the document was made and parsed in process, would all show this process's size.
class Launcher
{
public:
    static Launcher &instance()
    {
        static Launcher launcher;
        return launcher;
    }

    ChildResult run(const std::vector<std::string> &arguments)
    {
        std::string request;
        for (const std::string &argument : arguments)
            request.append(argument).push_back('\0');
        const quint32 size = quint32(request.size());
        ChildResult result;
        if (!writeAll(m_requests, &size, sizeof(size)) || !writeAll(m_requests, request.data(), size)
            || !readAll(m_results, &result, sizeof(result)))
            return ChildResult();
        return result;
    }

private:
    Launcher()
    {
        int requests[2];
        int results[2];
        if (pipe(requests) != 0 || pipe(results) != 0)
            return;
        if (fork() == 0) {
            close(requests[1]);
            close(results[0]);
            serve(requests[0], results[1]);
            _exit(0);
        }
        close(requests[0]);
        close(results[1]);
        m_requests = requests[1];
        m_results = results[0];
    }

    // In the launcher: runs each requested program until the requests end.
    static void serve(int requests, int results)
    {
        quint32 size = 0;
        while (readAll(requests, &size, sizeof(size))) {
            std::string request(size, '\0');
            if (!readAll(requests, request.data(), size))
                return;
            std::vector<std::string> arguments;
            for (std::size_t start = 0; start < request.size();) {
                const std::size_t end = request.find('\0', start);
                arguments.push_back(request.substr(start, end - start));
                start = end + 1;
            }
            const ChildResult result = runChild(arguments);
            if (!writeAll(results, &result, sizeof(result)))
                return;
        }
    }

    static bool readAll(int fd, void *data, std::size_t size)
    {
        auto *bytes = static_cast<char *>(data);
        while (size > 0) {
            const ssize_t count = read(fd, bytes, size);
            if (count <= 0)
                return false;
            bytes += count;
            size -= std::size_t(count);
        }
        return true;
    }

    static bool writeAll(int fd, const void *data, std::size_t size)
    {
        const auto *bytes = static_cast<const char *>(data);
        while (size > 0) {
            const ssize_t count = write(fd, bytes, size);
            if (count <= 0)
                return false;
            bytes += count;
            size -= std::size_t(count);
        }
        return true;
    }

    int m_requests = -1;
    int m_results = -1;
};

} // namespace

BenchSupport::ChildResult BenchSupport::runProgram(const std::vector<std::string> &arguments)
{
    return Launcher::instance().run(arguments);
}

void BenchSupport::startLauncher()
{
    Launcher::instance();
}

std::string BenchSupport::siblingProgramPath(const std::string &name)
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    const std::string self(buffer, std::size_t(length));
    return self.substr(0, self.rfind('/') + 1) + name;
}
