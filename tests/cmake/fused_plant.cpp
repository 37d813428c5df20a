// A program that holds a fused multiply-add on purpose: built with contraction on (and FMA allowed
// on x86-64), the compiler fuses x * y + z, and the check that no program holds one must find it.
double planted(double x, double y, double z) { return x * y + z; }

int main(int argc, char**) {
  volatile double a = argc;
  return static_cast<int>(planted(a, a, a));
}
