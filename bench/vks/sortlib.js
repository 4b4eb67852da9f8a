// N pseudo-random integers, copied and sorted ten times by the language's own sort in its default order;
// a checksum of the order. The copies are native, so the sort takes the time.
// (The default order compares text, so a numeric comparator is the least it takes.)
var a = [];
var seed = 42;
for (var i = 0; i < N; ++i) {
  seed = (seed * 1103 + 12345) % 65536;
  a[i] = seed;
}
var b;
for (var r = 0; r < 10; ++r) {
  b = a.slice();
  b.sort(function(x, y) { return x - y; });
}
var cs = 0;
for (var k = 0; k < N; ++k) cs = (cs * 31 + b[k]) % 1000003;
print(cs);
