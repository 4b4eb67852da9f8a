-- N method calls on an object three classes below the one that defines most of its methods:
-- an inherited method, an override and an inherited method that calls another.
local Base = {}
Base.__index = Base
function Base.new(cls) local o = setmetatable({}, cls); o.n = 0; return o end
function Base:step(k) self.n = (self.n + k) % 100003; return self.n end
function Base:twice(k) return self:step(k) + self:step(1) end
function Base:weight() return 1 end
local Middle = setmetatable({}, Base)
Middle.__index = Middle
function Middle:weight() return 2 end
local Leaf = setmetatable({}, Middle)
Leaf.__index = Leaf
local Tip = setmetatable({}, Leaf)
Tip.__index = Tip
local t = Base.new(Tip)
local s = 0
for i = 0, N - 1 do s = (s + t:twice(i % 7) + t:weight()) % 100003 end
print(s * 1000 + t.n % 1000)
