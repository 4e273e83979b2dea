// "plugin:http|…": fetch, fetch_send, fetch_read_body, fetch_cancel, fetch_cancel_body. Only
// URLs of the call's scope are sent; each transfer runs on its own thread and answers on the
// main thread.
#pragma once

#include <map>
#include <memory>

#include "bridge.hpp"
#include "http_client.hpp"
#include "main_thread.hpp"

namespace vantile::shell {

class HttpModule final : public Module {
 public:
  HttpModule(std::shared_ptr<MainThread> main, HttpSettings settings = {});
  ~HttpModule() override;
  HttpModule(const HttpModule&) = delete;
  HttpModule& operator=(const HttpModule&) = delete;

  [[nodiscard]] std::string_view name() const override { return "http"; }
  bool invoke(const Call& call, const Reply& reply) override;
  // The page is gone: its transfers are cancelled (each pending send still answered) and its
  // unread bodies dropped.
  void page_reset() override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace vantile::shell
