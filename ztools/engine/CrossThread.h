#pragma once

#include <functional>

class QObject;

// Runs `call` on the thread that `context` belongs to and waits until it is done, like a
// synchronous window message: at once when that is the calling thread. The other thread must be
// running its event loop; without an application there is no loop, and the call is made here.
void RunOnThreadOf(const QObject* context, const std::function<void()>& call);

// The same for a call with a result, which it answers.
template <class Call>
auto CallOnThreadOf(const QObject* context, Call&& call) -> decltype(call())
{
    decltype(call()) result{};
    RunOnThreadOf(context, [&result, &call] { result = call(); });
    return result;
}

// Whether the caller runs on the thread of `context`.
bool IsThreadOf(const QObject* context);
