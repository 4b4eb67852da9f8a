// FileOperation: the completion of its request resolves the chain, on the dispatcher's thread.
#include "vks/system/file_operation.h"

#include "vks/system/stat_record.h"

namespace vks {

void fs_operation::on_done(const uv_fs_t& req) {
  tool::value result = stat_result ? stat_record(req.statbuf) : tool::value(true);
  deliver_guarded(machine, [&] { resolve(result, true); });
}

void fs_operation::on_error(int uv_error) {
  tool::value text(tool::wstring(tool::chars(uv_strerror(uv_error))));
  deliver_guarded(machine, [&] { resolve(text, false); });
}

}  // namespace vks
