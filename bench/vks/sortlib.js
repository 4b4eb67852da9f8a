// N pseudo-random integers sorted by the language's own sort; the default order compares text,
// so a numeric comparator is the least it takes. A checksum of the order.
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
