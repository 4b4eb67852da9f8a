-- N objects made, their properties read, written and added.
local total = 0
for i = 0, N - 1 do
  local o = {a = i % 100, b = i % 7}
  o.c = o.a + o.b
  o.a = o.c * 2
  total = (total + o.a + o.c) % 1000003
end
print(total)
