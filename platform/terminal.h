// Whether a stream is shown to a person: progress lines are drawn only then.
#pragma once

namespace pibench {

bool stderr_is_terminal();

}  // namespace pibench
