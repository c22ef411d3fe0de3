// Awaitable web requests; see web_request_task.h. Main thread only.
#include "platform/web_request_task.h"

namespace Platform {

// Turns the request's completion handler into a task result: a finished request resolves at once,
// since no further completion would come, otherwise the handler, installed before Send, resolves
// it from the manager's Poll.
Task<std::shared_ptr<WebRequest>> SendWebRequestAsync(std::shared_ptr<WebRequest> request,
                                                      WebRequestManager& manager) {
  TaskCompletionSource<std::shared_ptr<WebRequest>> source;
  Task<std::shared_ptr<WebRequest>> task = source.Task();
  if (request->IsDone()) {
    source.SetResult(request);
    return task;
  }
  request->SetCompleted([source](WebRequest& done) mutable { source.TrySetResult(done.shared_from_this()); });
  request->Send(manager);
  return task;
}

}  // namespace Platform
