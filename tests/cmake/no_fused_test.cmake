# cmake -D OBJDUMP=<objdump> -D "FILES=<program>;..." -P no_fused_test.cmake
# Every instruction of the programs is a separate multiply and add: a fused multiply-add rounds once
# where the sum's definition rounds twice, and changes the printed bits for some interval counts.
# The compiles say -ffp-contract=off and no path is given -mfma; this reads what was actually built,
# whatever a compiler, a flag or a library linked in might have done.
cmake_minimum_required(VERSION 3.25)

if(NOT OBJDUMP OR NOT FILES)
  message(FATAL_ERROR "usage: cmake -D OBJDUMP=... -D FILES=... -P no_fused_test.cmake")
endif()
# x86's FMA3 and FMA4 forms (vfmadd231sd, vfnmsubpd, vfmaddsubps, ...), on any register, masked or
# with a rounding of their own (AVX-512: vfmadd231pd %zmm1,%zmm2,%zmm3{%k1}, vfmadd213pd {rn-sae},
# ...), in half precision (vfmadd132ph, vfmaddcsh, vfcmaddcph), the four-iteration forms
# (v4fmaddps, v4fnmaddss) and the dot products that add their products rounded once (vdpbf16ps);
# and 64-bit ARM's: the scalar fmadd, fmsub, fnmadd and fnmsub, the vector fmla and fmls (by
# element too), the widening fmlal and fmlsl, and SVE's fmad, fmsb, fnmad, fnmsb, fnmla and fnmls;
# and IBM Z's: the scalar madbr, madb, msdbr, msdb (and their short forms), and the vector vfma,
# vfms, vfnma, vfnms in each width (vfmadb, wfmsdb, wfnmasb, ...). Each listing is of one family,
# and no family's other instructions match another's forms.
set(x86_fused "v?f(n?m(add|sub)|maddsub|msubadd)[0-9]*[ps][sdh]|vfc?maddc[ps]h|v4fn?madd[ps]s|vdpbf16ps")
set(arm_fused "fn?m(add|sub)|fn?ml[as]|fml[as]l2?|fn?m(ad|sb)")
set(z_fused "m[as][de]br?|[vw]fn?m[as]([sdx]b)?")
set(fused "[ \t](${x86_fused}|${arm_fused}|${z_fused})[ \t]")
include(${CMAKE_CURRENT_LIST_DIR}/listing_scan.cmake)
pibench_scan_listings("${fused}" "fused instructions" "none fused")
