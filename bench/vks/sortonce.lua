-- N pseudo-random integers sorted once by the language's own sort with a script comparator;
-- a checksum of the order.
local a = {}
local seed = 42
for i = 1, N do
  seed = (seed * 1103 + 12345) % 65536
  a[i] = seed
end
table.sort(a, function(x, y) return x < y end)
local cs = 0
for k = 1, N do cs = (cs * 31 + a[k]) % 1000003 end
print(cs)
