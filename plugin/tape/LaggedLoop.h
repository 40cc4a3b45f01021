#pragma once

// Runs head(i) for every frame i in order and tail(j) for every frame j in order, with tail(j) in
// the same iteration as head(j + lag). Each stage still sees its samples in order, so results are
// those of two separate loops; but tail's work (an erf or tanh call) no longer waits on the head's
// long filter recursion of the same frame, and the processor overlaps the two.
template <class Head, class Tail>
inline void RunLagged(int frames, int lag, Head&& head, Tail&& tail) {
  const int lead = frames < lag ? frames : lag;
  for (int i = 0; i < lead; ++i) head(i);
  for (int i = lead; i < frames; ++i) {
    head(i);
    tail(i - lag);
  }
  for (int j = frames - lead; j < frames; ++j) tail(j);
}
