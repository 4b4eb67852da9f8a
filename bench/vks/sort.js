// N pseudo-random integers sorted by a quicksort written in the language; a checksum of the order.
var a = [];
var seed = 42;
for (var i = 0; i < N; ++i) {
  seed = (seed * 1103 + 12345) % 65536;
  a[i] = seed;
}
function quicksort(lo, hi) {
  while (lo < hi) {
    var p = a[(lo + hi) >> 1], i = lo, j = hi;
    while (i <= j) {
      while (a[i] < p) ++i;
      while (a[j] > p) --j;
      if (i <= j) { var t = a[i]; a[i] = a[j]; a[j] = t; ++i; --j; }
    }
    if (j - lo < hi - i) { quicksort(lo, j); lo = i; }
    else { quicksort(i, hi); hi = j; }
  }
}
quicksort(0, N - 1);
var cs = 0;
for (var k = 0; k < N; ++k) cs = (cs * 31 + a[k]) % 1000003;
print(cs);
