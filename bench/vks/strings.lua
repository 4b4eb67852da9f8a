-- A string built by N appends; its length and a sample of its characters.
local s = ""
for i = 0, N - 1 do s = s .. "ab" .. (i % 10) end
local sum = 0
for k = 1, #s, 97 do sum = sum + s:byte(k) end
print(#s * 1000 + sum % 1000)
