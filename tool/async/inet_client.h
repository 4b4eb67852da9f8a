// html::inet_client: a pump's network client, which transfers requests with a URL host;
// html::win_inet_client: the client over the platform's HTTP layer, one transfer task per request.
#pragma once

#include "tool/resource.h"

namespace html {

class pump;
class request;

class inet_client : public tool::resource {
 public:
  // Starts the transfer; completion arrives through the request's own operations.
  virtual void start(pump* p, request* r) = 0;
};

class win_inet_client : public inet_client {
 public:
  // Makes a transfer task on the calling thread's dispatcher and queues it on the pool.
  void start(pump* p, request* r) override;
  bool started = false;
};

}  // namespace html
