# Dates of CHANGELOG.md's headings (yyyy-mm-dd) as the packages write them: the days since
# 1970-01-01 and the day of the week, by the proleptic Gregorian calendar.

# zsolve_days_since_1970(<yyyy-mm-dd> <out>)
function(zsolve_days_since_1970 date out)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "not a date yyyy-mm-dd: ${date}")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# zsolve_day_of_week(<yyyy-mm-dd> <out>): Sun, Mon, ... (1970-01-01 was a Thursday).
function(zsolve_day_of_week date out)
  zsolve_days_since_1970(${date} days)
  math(EXPR weekday "(${days} + 4) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# zsolve_month_name(<yyyy-mm-dd> <out>): Jan, Feb, ...
function(zsolve_month_name date out)
  string(SUBSTRING "${date}" 5 2 month)
  math(EXPR index "${month} - 1")
  set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET names ${index} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()
