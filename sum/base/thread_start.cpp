#include "sum/base/thread_start.h"

namespace pibench {

std::thread start_thread(void (*body)(void*), void* context) { return std::thread(body, context); }

}  // namespace pibench
