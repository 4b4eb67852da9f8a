// N pseudo-random integers sorted once by the language's own sort with a script comparator;
// a checksum of the order.
var a = [];
var seed = 42;
for (var i = 0; i < N; ++i) {
  seed = (seed * 1103 + 12345) % 65536;
  a.push(seed);
}
a.sort(function(x, y) { return x - y; });
var cs = 0;
for (var k = 0; k < N; ++k) cs = (cs * 31 + a[k]) % 1000003;
print(cs);
