// Awaitable form of the engine web requests: the task completes (with the finished request, whatever its
// result) when WebRequestManager::Poll collects it; the awaiting code resumes on the frame loop.
// Main thread only.
#pragma once

#include <memory>

#include "platform/task.h"
#include "platform/web_request.h"

namespace Platform {

// Sends the request (the manager's Poll completes it) and returns the task of its completion. A request
// already sent is not sent again; the task completes when it does. Any completion handler set before is
// replaced.
Task<std::shared_ptr<WebRequest>> SendWebRequestAsync(
    std::shared_ptr<WebRequest> request, WebRequestManager& manager = WebRequestManager::Default());

}  // namespace Platform
