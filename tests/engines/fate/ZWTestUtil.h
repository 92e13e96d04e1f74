#pragma once
// Branch numbers of the Zi Wei tests (0 亥, 1 子 ... 11 戌).
namespace zwtest {
enum Branch { Hai = 0, Zi, Chou, Yin, Mao, Chen, Si, Wu, Wei, Shen, You, Xu };
inline int m12(int a) { return ((a % 12) + 12) % 12; }
} // namespace zwtest
