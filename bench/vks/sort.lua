-- N pseudo-random integers sorted by a quicksort written in the language; a checksum of the order.
local a = {}
local seed = 42
for i = 0, N - 1 do
  seed = (seed * 1103 + 12345) % 65536
  a[i] = seed
end
local function quicksort(lo, hi)
  while lo < hi do
    local p, i, j = a[(lo + hi) // 2], lo, hi
    while i <= j do
      while a[i] < p do i = i + 1 end
      while a[j] > p do j = j - 1 end
      if i <= j then a[i], a[j] = a[j], a[i]; i = i + 1; j = j - 1 end
    end
    if j - lo < hi - i then quicksort(lo, j); lo = i
    else quicksort(i, hi); hi = j end
  end
end
quicksort(0, N - 1)
local cs = 0
for k = 0, N - 1 do cs = (cs * 31 + a[k]) % 1000003 end
print(cs)
