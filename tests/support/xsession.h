#pragma once
// A private X display for window tests under a real window manager: a
// virtual X server on a display number it picks itself and openbox on it.
// DISPLAY names it (and Qt is told to use it) while the object lives.

#include "peerprocess.h"
#include "tempdir.h"

#include <memory>
#include <string>
#include <vector>

class XSession {
  public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& Display() const { return display_; }

  private:
    TempDir dir_{"kv-xsession-"};
    std::unique_ptr<PeerProcess> server_;
    std::unique_ptr<PeerProcess> windowManager_;
    std::string display_;
};

// Runs a program (found on PATH) to its end and gives what it wrote on its
// standard output.
std::string RunTool(const std::vector<std::string>& argv);
