-- N steps over the named properties of one table: each step reads four and writes three.
local o = {x = 1, y = 2, z = 3, w = 0}
for i = 0, N - 1 do
  o.w = o.x + o.y
  o.x = o.y
  o.y = (o.w + o.z) % 1000
end
print(o.x * 1000 + o.y)
