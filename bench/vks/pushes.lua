-- N pushes onto an empty table, then a sum of the items.
local a = {}
for i = 0, N - 1 do a[#a + 1] = i % 1000 end
local sum = 0
for k = 1, #a do sum = sum + a[k] end
print(#a + sum)
