// N pushes onto an empty array, then a sum of the items.
var a = [];
for (var i = 0; i < N; ++i) a.push(i % 1000);
var sum = 0;
for (var k = 0; k < a.length; ++k) sum += a[k];
print(a.length + sum);
