// N objects made, their properties read, written and added.
var total = 0;
for (var i = 0; i < N; ++i) {
  var o = {a: i % 100, b: i % 7};
  o.c = o.a + o.b;
  o.a = o.c * 2;
  total = (total + o.a + o.c) % 1000003;
}
print(total);
