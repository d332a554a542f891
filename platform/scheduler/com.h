#pragma once
// The component runtime's entry points as the scheduler's callers use them:
// per-thread initialisation, creating the scheduler object, and the task
// allocator that owns the names an enumerator hands out.

#include "platform/scheduler/comtypes.h"

#include <cstddef>

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// S_OK for the thread's first call, S_FALSE for each further one; each
// successful call is matched by one CoUninitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// Only the scheduler class is registered; the thread must be initialised.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* block);
