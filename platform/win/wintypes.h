#pragma once
// The few Windows types and constants that the system's code is written with.
// The values are the platform's own, because callers pass them through as
// numbers (show modes, wait results, creation flags).

#include <cstdint>

using DWORD = uint32_t;
using WORD = uint16_t;
using BOOL = int;
using HANDLE = void*;
using HWND = void*;
using HINSTANCE = void*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD STILL_ACTIVE = 259;

constexpr WORD SW_HIDE = 0;
constexpr WORD SW_SHOWNORMAL = 1;
constexpr WORD SW_SHOWMINIMIZED = 2;
constexpr WORD SW_MINIMIZE = 6;

constexpr DWORD STARTF_USESHOWWINDOW = 1;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD CREATE_NEW_CONSOLE = 0x10;
constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x200;

constexpr int MAX_PATH = 260;
