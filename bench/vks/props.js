// N steps over the named properties of one object: each step reads four and writes three.
var o = {x: 1, y: 2, z: 3, w: 0};
for (var i = 0; i < N; ++i) {
  o.w = o.x + o.y;
  o.x = o.y;
  o.y = (o.w + o.z) % 1000;
}
print(o.x * 1000 + o.y);
