#pragma once
// The order of the methods in each round of a benchmark: shuffled anew every round, so that no
// method always follows the same one and inherits its after-effects (write-back, warm caches).
// The seed is printed with the results; FANLET_BENCH_SEED repeats an order.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

class RoundOrder {
 public:
  RoundOrder() {
    const wchar_t* given = _wgetenv(L"FANLET_BENCH_SEED");
    seed_ = given && *given ? static_cast<unsigned>(wcstoul(given, nullptr, 10)) : static_cast<unsigned>(::GetTickCount());
    random_.seed(seed_);
  }
  unsigned seed() const { return seed_; }
  // The indices 0 .. n-1 in a fresh random order.
  std::vector<size_t> Next(size_t n) {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), random_);
    return order;
  }

 private:
  unsigned seed_ = 0;
  std::mt19937 random_;
};
