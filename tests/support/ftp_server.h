// A real FTP server (pyftpdlib) on an ephemeral loopback port, for the length of a test.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"

namespace tessel::test {

struct FtpServerOptions {
    std::string user = "user";
    std::string password = "secret";
    // Bytes per second on data connections; 0 is unlimited.
    long rate = 0;
    // Data connections stop moving data after this many bytes; negative never.
    long stallAfter = -1;
    // EPSV refused, so that clients fall back to PASV.
    bool noEpsv = false;
    // Every PASV answered with 227 and this text, when set.
    std::string pasvReply = "";
    // Greeting and login confirmation as multi-line replies.
    bool multiline = false;
    // After a stored file, the control connection is "close"d at once (421) or "reset" at its next
    // command; empty: neither.
    std::string afterStore = "";
};

class FtpServer {
public:
    // Serves root, which holds the device drives "B:" and "C:/www/control" once started.
    explicit FtpServer(std::filesystem::path root, FtpServerOptions options = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    unsigned short port() const { return port_; }
    const std::filesystem::path& root() const { return root_; }
    const FtpServerOptions& options() const { return options_; }
    // The commands the server has received so far, one per line, in order.
    std::vector<std::string> Commands() const;
    void ClearCommands() const;
    // ftp://user:password@127.0.0.1:port/ for the curl command line.
    std::string Url() const;

private:
    std::filesystem::path root_;
    std::filesystem::path log_;
    FtpServerOptions options_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

// Runs a shell command and gives its standard output; the exit status goes to *status.
std::string RunCommand(const std::string& command, int* status = nullptr);

}  // namespace tessel::test
