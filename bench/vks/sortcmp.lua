-- N pseudo-random integers, copied and sorted ten times by the language's own sort with a script comparator;
-- a checksum of the order. The copies are native, so the sort takes the time.
local a = {}
local seed = 42
for i = 1, N do
  seed = (seed * 1103 + 12345) % 65536
  a[i] = seed
end
local b
for r = 1, 10 do
  b = table.move(a, 1, N, 1, {})
  table.sort(b, function(x, y) return x < y end)
end
local cs = 0
for k = 1, N do cs = (cs * 31 + b[k]) % 1000003 end
print(cs)
