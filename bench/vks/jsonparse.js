// JSON.parse of the 2 MB document DOC, N times; the records read and the last id.
var n = 0;
var last = 0;
for (var i = 0; i < N; ++i) {
  var d = JSON.parse(DOC);
  n += d.length;
  last = d[d.length - 1].id;
}
print(n * 1000 + last % 1000);
