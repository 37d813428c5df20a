// What the sum of one piece gives the ordered pass, whichever path computed it.
#pragma once

namespace pibench {

struct piece_result {
  double sum = 0.0;  // the sum of r(t) over the piece
  bool tie = false;  // some term of the piece is a tie in this binade
};

}  // namespace pibench
