// A string built by N appends; its length and a sample of its characters.
var s = "";
for (var i = 0; i < N; ++i) s += "ab" + (i % 10);
var sum = 0;
for (var k = 0; k < s.length; k += 97) sum += s.charCodeAt(k);
print(s.length * 1000 + sum % 1000);
