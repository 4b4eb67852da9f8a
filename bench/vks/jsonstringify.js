// JSON.stringify of the 2 MB document DOC (read once), N times; the total length written.
var d = JSON.parse(DOC);
var n = 0;
for (var i = 0; i < N; ++i) n += JSON.stringify(d).length;
print(n);
